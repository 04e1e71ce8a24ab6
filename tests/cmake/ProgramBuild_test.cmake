# What `./run.sh` builds: the program's target needs none of the tests, benchmarks or fuzz
# targets, so a first start compiles only the program's own half of the sources.
#
#   cmake -DNINJA=<ninja> -DBUILD=<build folder> -DSOURCE=<source folder> -P ProgramBuild_test.cmake
execute_process(COMMAND ${NINJA} -C ${BUILD} -t commands scriblet
                RESULT_VARIABLE result OUTPUT_VARIABLE commands ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ninja cannot list the program's commands: ${error}")
endif()
string(REPLACE "\n" ";" commands "${commands}")
set(compiled 0)
foreach(command IN LISTS commands)
  foreach(folder tests bench fuzz)
    if(command MATCHES "${SOURCE}/${folder}/" OR command MATCHES " ${folder}/[^ ]*\\.cpp")
      message(FATAL_ERROR "building the program also builds ${folder}/: ${command}")
    endif()
  endforeach()
  if(command MATCHES " -c ")
    math(EXPR compiled "${compiled} + 1")
  endif()
endforeach()
if(compiled EQUAL 0)
  message(FATAL_ERROR "no compile command listed for the program")
endif()
message(STATUS "the program needs ${compiled} compiled files")
