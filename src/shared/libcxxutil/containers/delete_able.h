// Deletion of objects, in a chosen order, when the process exits.
#pragma once

class DeleteAble {
 public:
  virtual ~DeleteAble() = default;

  // Takes over `object`, which nobody else may delete from now on. Lower priorities go first, equal ones
  // in the order of these calls.
  static void scheduleDeletion(DeleteAble* object, float priority);
};

// The exit handler: deletes all that is scheduled.
void zap_them();
