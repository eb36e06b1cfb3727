# Module and test helpers shared by every folder of the project.
#
# vendaro_module(<target> [STATIC] [LIBS <libs...>] [TEST_LIBS <libs...>]
#                [TESTSUPPORT_LIBS <libs...>] [TESTSUPPORT_OBJECT])
#   Builds a library from every .cpp/.h/.ui/.qrc under the current folder
#   except tests/ and testsupport/, and one Qt Test executable per tests/tst_<unit>.cpp.
#   Sources under tests/support/ are compiled into each of those tests; a test that links the
#   SQLCipher driver (TEST_LIBS qsqlcipher) registers it at start-up.
#   testsupport/ holds what the tests of this and later modules share: it becomes
#   <target>_testsupport (see vendaro_test_support), which this module's tests link and
#   later modules' tests name in TEST_LIBS. The product never links it. TESTSUPPORT_OBJECT
#   makes it an object library that only later modules' tests link.
#   Includes are written from the project root: #include "platform/ui/prompter.h".
function(vendaro_module target)
    cmake_parse_arguments(ARG "STATIC;TESTSUPPORT_OBJECT" "" "LIBS;TEST_LIBS;TESTSUPPORT_LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER sources EXCLUDE REGEX "/tests/")
    list(FILTER sources EXCLUDE REGEX "/testsupport/")
    if(ARG_STATIC)
        add_library(${target} STATIC ${sources})
    else()
        add_library(${target} SHARED ${sources})
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
    vendaro_rerun_moc_on_new_files(${target} "${sources}")
    set(object)
    if(ARG_TESTSUPPORT_OBJECT)
        set(object OBJECT)
    endif()
    vendaro_test_support(${target} ${object} LIBS ${ARG_TESTSUPPORT_LIBS})
    set(test_libs ${ARG_TEST_LIBS})
    if(TARGET ${target}_testsupport AND NOT ARG_TESTSUPPORT_OBJECT)
        list(APPEND test_libs ${target}_testsupport)
    endif()
    vendaro_add_tests(${target} LIBS ${test_libs})
endfunction()

# vendaro_test_support(<target> [OBJECT] [LIBS <libs...>])
#   <target>_testsupport from the current folder's testsupport/: a static library (an object
#   library with OBJECT), or an interface one when the folder holds headers only. It links
#   <target>, Qt Test and LIBS; only test executables link it.
function(vendaro_test_support target)
    cmake_parse_arguments(ARG "OBJECT" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/testsupport/*.h)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/testsupport/*.cpp)
    if(NOT headers AND NOT sources)
        return()
    endif()
    set(support ${target}_testsupport)
    if(sources)
        if(ARG_OBJECT)
            add_library(${support} OBJECT ${sources} ${headers})
        else()
            add_library(${support} STATIC ${sources} ${headers})
        endif()
        target_link_libraries(${support} PUBLIC ${target} ${ARG_LIBS} Qt6::Test)
        vendaro_rerun_moc_on_new_files(${support} "${sources};${headers}")
    else()
        add_library(${support} INTERFACE)
        target_link_libraries(${support} INTERFACE ${target} ${ARG_LIBS} Qt6::Test)
    endif()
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
        add_executable(${exe} ${test_source} ${support})
        vendaro_rerun_moc_on_new_files(${exe} "${test_source};${support}")
        target_link_libraries(${exe} PRIVATE ${target} ${ARG_LIBS} Qt6::Test)
        # The driver's registration is an object file, so the linker keeps its start-up hook.
        if(qsqlcipher IN_LIST ARG_LIBS)
            target_link_libraries(${exe} PRIVATE qsqlcipher_testsupport)
        endif()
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
