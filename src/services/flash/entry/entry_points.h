// The four service entry points are declared in sam3flash.h.
#pragma once

// Tells initializeService that the library's load-time set-up runs. Without it no connection is opened.
void markInitCalled();
