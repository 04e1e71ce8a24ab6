# One library per top-level folder. Sources are globbed so that adding a file to a
# folder needs no edit here; CONFIGURE_DEPENDS re-runs the glob on every build.
#
#   scriblet_library(<name> DEPS <libs...>)
#
# builds a static library from the .cpp files of the current folder (recursively)
# and links <libs> PUBLIC. Subsystems only ever depend on rbframework (and the other
# platform stand-ins), never on Qt: Qt is linked PRIVATE inside platform/.
#
# Headers are included by folder (#include "notes_store/iPodNote.h"), and a library
# sees only its own folder and the folders of the libraries it links: each folder is
# published through a view of its own (build/include_views/<name>/<folder> -> the
# folder), never the repository root. Including a header of a library that is not
# linked therefore does not compile (tests/layering checks that it stays so).
function(scriblet_expose_headers target folder)
  get_filename_component(leaf ${folder} NAME)
  set(view ${CMAKE_BINARY_DIR}/include_views/${target})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${folder} ${view}/${leaf} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${view})
endfunction()

function(scriblet_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # A folder's main.cpp is its program's entry point, not part of its library.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  # A subfolder with a CMakeLists.txt of its own builds a library of its own.
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  # (Compared as paths, not as a pattern: a checkout's path may hold a + or parentheses.)
  foreach(file IN LISTS nested)
    get_filename_component(folder ${file} DIRECTORY)
    foreach(source IN LISTS sources)
      cmake_path(IS_PREFIX folder ${source} inside)
      if(inside)
        list(REMOVE_ITEM sources ${source})
      endif()
    endforeach()
  endforeach()
  if(NOT sources)
    # A folder that has no code yet still gives its target, so others can link it.
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${name}_placeholder.cpp)
    file(WRITE ${placeholder} "")
    set(sources ${placeholder})
  endif()
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  scriblet_expose_headers(${name} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()
