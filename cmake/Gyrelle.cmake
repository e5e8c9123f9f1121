# Helpers shared by every folder's CMakeLists.txt.

# gy_library(<name> [DIRS <dir>...] [DEPS <target>...] [PUBLIC_INCLUDES <dir>...])
# Builds a static library from every .cpp directly inside the listed folders
# (default: the current folder). PUBLIC_INCLUDES become include paths of every
# user of the library, so the kit's headers are included by their plain names.
function(gy_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS;PUBLIC_INCLUDES;EXCLUDE" ${ARGN})
  if(NOT A_DIRS)
    set(A_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(sources "")
  foreach(d IN LISTS A_DIRS)
    if(NOT IS_ABSOLUTE ${d})
      set(d ${CMAKE_CURRENT_SOURCE_DIR}/${d})
    endif()
    file(GLOB found CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND sources ${found})
  endforeach()
  foreach(x IN LISTS A_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX ${x})
  endforeach()
  add_library(${name} STATIC ${sources})
  set(includes "")
  foreach(d IN LISTS A_PUBLIC_INCLUDES)
    if(NOT IS_ABSOLUTE ${d})
      set(d ${CMAKE_CURRENT_SOURCE_DIR}/${d})
    endif()
    list(APPEND includes ${d})
  endforeach()
  target_include_directories(${name} PUBLIC ${includes} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# gy_test(<name> [SOURCES <file>...] LIBS <target>...)
# One GoogleTest executable per test folder; every TEST becomes a ctest case.
function(gy_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  # Tests find the source tree (fixtures) and the build tree (binaries) through these.
  target_compile_definitions(${name} PRIVATE GYRELLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             GYRELLE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${A_TIMEOUT})
endfunction()

# gy_bench(<name> SOURCES <file>... LIBS <target>...)
# A Google Benchmark executable, built by the `benchmarks` target and run by `make bench`.
function(gy_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
  set_property(GLOBAL APPEND PROPERTY GY_BENCHES ${name})
endfunction()

# gy_fuzz(<name> SOURCES <file>... LIBS <target>... CORPUS <dir>)
# A fuzz target defining LLVMFuzzerTestOneInput. With GYRELLE_FUZZ (a clang build)
# it links libFuzzer; otherwise it links a small driver that replays the committed
# corpus, and that replay is a ctest case, so every build checks the corpus.
option(GYRELLE_FUZZ "Build fuzz targets with libFuzzer (needs clang)" OFF)
if(GYRELLE_FUZZ)
  # The libraries the targets reach are instrumented too, so coverage guides the fuzzer and
  # AddressSanitizer checks the kit's own code.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
function(gy_fuzz name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT IS_ABSOLUTE ${A_CORPUS})
    set(A_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/${A_CORPUS})
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  if(GYRELLE_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME ${name}.corpus COMMAND ${name} ${A_CORPUS})
    set_tests_properties(${name}.corpus PROPERTIES TIMEOUT 300)
  endif()
  set_property(GLOBAL APPEND PROPERTY GY_FUZZERS "${name}=${A_CORPUS}")
endfunction()

# clang calls into libatomic for std::atomic of a small struct whose alignment is below
# its size (std::atomic<rgb_color>, four bytes aligned to one), where g++ aligns it and
# inlines the access; every target links libatomic under clang so both build alike.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  link_libraries(atomic)
endif()
