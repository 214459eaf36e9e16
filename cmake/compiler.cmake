set(CMAKE_C_STANDARD 11)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_FLAGS_RELEASE "-O2")
set(CMAKE_C_FLAGS_RELEASE "-O2")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# Assertion texts name their file relative to the project, not to the machine that built it.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

if(WIN32)
  add_compile_definitions(WIN32_LEAN_AND_MEAN)
  # With the compiler's run time linked in, only libraries that Windows ships are imported.
  add_link_options(-static)
else()
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_options(${sanitizers} -gline-tables-only -fno-omit-frame-pointer -ffunction-sections)
  # A Windows-only function then needs a stand-in only where a test can really reach it.
  add_link_options(${sanitizers} -Wl,--gc-sections)
endif()

if(SAM3FLASH_FUZZ)
  # Tracing comparisons would cost a third of the time, mostly for those that UBSan adds.
  add_compile_options(-O1 -fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp)
  # Otherwise the tables of the instrumentation would keep every function, the Windows-only callers too.
  add_link_options(-Wl,-z,start-stop-gc)
endif()

add_library(warnings INTERFACE)
target_compile_options(warnings INTERFACE -Wall -Wextra -Werror)
# MinGW's va_list carries an attribute, of which GCC warns wherever a hook's type is a template argument.
target_compile_options(warnings INTERFACE -Wno-ignored-attributes)
