# Module and test helpers shared by every folder of the project.
#
# vendaro_module(<target> [STATIC] [LIBS <libs...>] [TEST_LIBS <libs...>])
#   Builds a library from every .cpp/.h/.ui/.qrc under the current folder
#   except tests/, and one Qt Test executable per tests/tst_<unit>.cpp.
#   Sources under tests/support/ are compiled into each of those tests; a test that links the
#   SQLCipher driver (TEST_LIBS qsqlcipher) registers it at start-up.
#   Includes are written from the project root: #include "platform/ui/prompter.h".
function(vendaro_module target)
    cmake_parse_arguments(ARG "STATIC" "" "LIBS;TEST_LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER sources EXCLUDE REGEX "/tests/")
    if(ARG_STATIC)
        add_library(${target} STATIC ${sources})
    else()
        add_library(${target} SHARED ${sources})
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
    vendaro_rerun_moc_on_new_files(${target} "${sources}")
    vendaro_add_tests(${target} LIBS ${ARG_TEST_LIBS})
endfunction()

# moc only looks again at a folder's headers when its step runs; in an existing build a file
# added to the folder does not make it run. When the list of files changes, the step's stamp
# is removed so that the next build runs it.
function(vendaro_rerun_moc_on_new_files target files)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt)
    set(previous "")
    if(EXISTS ${list_file})
        file(READ ${list_file} previous)
    endif()
    if(NOT previous STREQUAL "${files}")
        file(WRITE ${list_file} "${files}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    endif()
endfunction()

# vendaro_add_tests(<target> [LIBS <libs...>])
#   One executable per tests/tst_<unit>.cpp of the current folder, run by ctest
#   offscreen with every home and XDG folder inside the build tree.
function(vendaro_add_tests target)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_*.cpp)
    file(GLOB_RECURSE support CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.h)
    foreach(test_source IN LISTS tests)
        get_filename_component(unit ${test_source} NAME_WE)
        set(exe ${target}_${unit})
        set(driver_registration)
        if(qsqlcipher IN_LIST ARG_LIBS)
            set(driver_registration ${PROJECT_SOURCE_DIR}/platform/sqlcipher/tests/registerdriver.cpp)
        endif()
        add_executable(${exe} ${test_source} ${support} ${driver_registration})
        vendaro_rerun_moc_on_new_files(${exe} "${test_source};${support}")
        target_link_libraries(${exe} PRIVATE ${target} ${ARG_LIBS} Qt6::Test)
        target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
        set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        vendaro_test_environment(${exe} env)
        add_test(NAME ${exe} COMMAND ${exe})
        set_tests_properties(${exe} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
    endforeach()
endfunction()

# Private folders for one test, made at configure time; the runtime folder
# must be 0700 or Qt complains.
function(vendaro_test_environment name out)
    set(root ${CMAKE_BINARY_DIR}/testenv/${name})
    foreach(sub home vendaro config configdirs data cache runtime)
        file(MAKE_DIRECTORY ${root}/${sub})
    endforeach()
    file(CHMOD ${root}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(${out}
        "QT_QPA_PLATFORM=offscreen"
        "HOME=${root}/home"
        "VENDARO_HOME=${root}/vendaro"
        "XDG_CONFIG_HOME=${root}/config"
        "XDG_CONFIG_DIRS=${root}/configdirs"
        "XDG_DATA_HOME=${root}/data"
        "XDG_CACHE_HOME=${root}/cache"
        "XDG_RUNTIME_DIR=${root}/runtime"
        "VENDARO_TEST_ROOT=${root}"
        PARENT_SCOPE)
endfunction()

# vendaro_bench(<name> LIBS <libs...>): bench/<name>.cpp with Google Benchmark,
# built by every build and run by hand.
function(vendaro_bench name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
