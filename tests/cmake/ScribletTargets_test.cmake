# scriblet_library in a checkout whose path holds characters that a pattern reads
# (c++, parentheses): the project configures, and a subfolder with a CMakeLists.txt of
# its own gives its sources to its own library, not to the folder's.
#
#   cmake -DTARGETS=<cmake/ScribletTargets.cmake> -DWORK=<scratch folder>
#         -DGENERATOR=<generator> -P ScribletTargets_test.cmake
set(root "${WORK}/c++ (copy)")
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${root}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(probe CXX)
include(\"${TARGETS}\")
add_subdirectory(outer)
")
file(WRITE "${root}/outer/CMakeLists.txt" "add_subdirectory(inner)
scriblet_library(outer)
get_target_property(sources outer SOURCES)
list(FILTER sources INCLUDE REGEX \"/inner\\\\.cpp$\")
if(sources)
  message(FATAL_ERROR \"outer builds the nested library's \${sources}\")
endif()
")
file(WRITE "${root}/outer/outer.cpp" "int Outer() { return 1; }\n")
file(WRITE "${root}/outer/inner/CMakeLists.txt" "scriblet_library(inner)\n")
file(WRITE "${root}/outer/inner/inner.cpp" "int Inner() { return 2; }\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${root} -B ${WORK}/build -G ${GENERATOR}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the probe project does not configure:\n${output}")
endif()
