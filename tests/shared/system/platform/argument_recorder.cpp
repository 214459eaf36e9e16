// Writes its further arguments, each in brackets, to the file that the first one names and to the standard
// output. Exits with their number.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string text;
  for (int i = 2; i < argc; ++i) text.append("[").append(argv[i]).append("]");
  fputs(text.c_str(), stdout);

  // The file appears only when it is complete.
  const std::string draft = std::string(argv[1]) + ".draft";
  FILE* file = fopen(draft.c_str(), "wb");
  fputs(text.c_str(), file);
  fclose(file);
  rename(draft.c_str(), argv[1]);
  return argc - 2;
}
