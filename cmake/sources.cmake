# Picks from `<file>... [WINDOWS <file>...] [NATIVE <file>...]` the files of the present preset.
function(select_sources result)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "WINDOWS;NATIVE")
  if(WIN32)
    set(${result} ${arg_UNPARSED_ARGUMENTS} ${arg_WINDOWS} PARENT_SCOPE)
  else()
    set(${result} ${arg_UNPARSED_ARGUMENTS} ${arg_NATIVE} PARENT_SCOPE)
  endif()
endfunction()

# Adds a folder's files to the library. Those that call the system stand behind WINDOWS.
function(library_sources)
  select_sources(sources ${ARGN})
  target_sources(sam3flash_objects PRIVATE ${sources})
endfunction()
