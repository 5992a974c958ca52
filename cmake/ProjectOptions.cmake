# Warnings and sanitizers for every target of the project.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# g++ 12 reports false -Wrestrict positives inside std::string at -O2 (GCC bug 105329).
add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
if(TRAINER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The developer tools (debug commander, labels, console, meters, tuner, socket panel) exist only
# in debug builds: on unless the build type is Release or MinSizeRel, and settable either way.
# Code sees TRAINER_DEBUG_TOOLS as 1 or 0 (a public definition of the framework library).
if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  set(_trainer_debug_tools_default OFF)
else()
  set(_trainer_debug_tools_default ON)
endif()
option(TRAINER_DEBUG_TOOLS "Build the developer tools" ${_trainer_debug_tools_default})

# Where the shipped resources live. Tests and tools read them here; the game and the benchmarks
# find them through the link file at the top of the build folder (engine/scene/resources.h), and
# an installed game in share/poker-trainer beside its bin/ folder.
set(TRAINER_RESOURCE_DIR "${PROJECT_SOURCE_DIR}/resources")
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/resource-folder.txt" CONTENT "${TRAINER_RESOURCE_DIR}\n")
include(GNUInstallDirs)
set(TRAINER_INSTALL_RESOURCE_DIR "${CMAKE_INSTALL_DATADIR}/poker-trainer")
# The installed resources as seen from the installed executables.
file(RELATIVE_PATH TRAINER_INSTALLED_RESOURCES "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/poker-trainer")

# trainer_test(<name> SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s])
# One test binary, its cases discovered by ctest, run headless with a time limit (300 s unless
# told: a case of the game's screens takes about a minute under the sanitizers, and three times
# that on a loaded machine). A binary named in TRAINER_ONE_PROCESS_TESTS (tests/CMakeLists.txt)
# is also run whole, every case in one process (test "<name>.OneProcess"): a case that leaves
# shared state changed fails a later one.
function(trainer_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE TRAINER_RESOURCE_DIR="${TRAINER_RESOURCE_DIR}")
  set(labels ${T_LABELS})
  if(NOT labels)
    set(labels unit)
  endif()
  # scripts/test runs everything on a virtual X display for the web view tests (label
  # "webview"); the others run without one, as they would on a machine without a screen. The
  # web view tests read a sanitizer suppression for code of the system's web engine. (Each of
  # the properties given to discovery takes a single value: it splits lists into arguments.)
  if("allocation" IN_LIST labels AND TARGET allocation_tests)
    add_dependencies(allocation_tests ${name})
  endif()
  set(display "DISPLAY=unset:")
  # The web view tests share one display, its pointer and its keyboard: one at a time.
  set(lock)
  if("webview" IN_LIST labels)
    set(display "UBSAN_OPTIONS=string_append::suppressions=${PROJECT_SOURCE_DIR}/tests/support/webview_ubsan.supp")
    set(lock RESOURCE_LOCK x-display)
  endif()
  set(environment "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${labels}" ${lock} ENVIRONMENT_MODIFICATION "${display}")
  # The environment is a list, so it is set on the discovered cases (the list ${name}_TESTS that
  # discovery leaves) by a file ctest reads after the one that adds them.
  set(environment_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(CONFIGURE OUTPUT "${environment_file}" @ONLY CONTENT
    "if(DEFINED ${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${environment_file}")
  if(name IN_LIST TRAINER_ONE_PROCESS_TESTS)
    # The run takes as long as all its cases together, several times longer on a loaded machine
    # (load 40 to 70: the prize screen's pictures took 74 s here, 50 s on a quiet one): it has
    # ten minutes, or the binary's own time limit when that is longer.
    set(one_process_timeout 600)
    if(T_TIMEOUT GREATER one_process_timeout)
      set(one_process_timeout ${T_TIMEOUT})
    endif()
    add_test(NAME ${name}.OneProcess COMMAND ${name})
    set_tests_properties(${name}.OneProcess PROPERTIES
      TIMEOUT ${one_process_timeout} LABELS "${labels}" ENVIRONMENT_MODIFICATION "${display}"
      ENVIRONMENT "${environment}")
  endif()
endfunction()

# Adds each listed folder that has a CMakeLists.txt, so a layer can be laid down folder by folder.
function(trainer_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
