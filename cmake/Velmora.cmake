# velmora_library(<target> [SHARED] DEPENDS <targets...>)
# One library a program folder; the sources are the folder's own .cpp files
# (subfolders included), so a new unit needs no edit here.
function(velmora_library target)
  cmake_parse_arguments(ARG "SHARED" "" "DEPENDS;PRIVATE_DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(ARG_SHARED)
    add_library(${target} SHARED ${sources})
  else()
    add_library(${target} STATIC ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
endfunction()

# velmora_test(<folder> DEPENDS <targets...>)
# One test executable a folder under tests/, named test_<folder>.
function(velmora_test folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  string(REPLACE "/" "_" name "test_${folder}")
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} vltestmain)
  target_compile_definitions(${name} PRIVATE
    VELMORA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    VELMORA_BIN_DIR="${VELMORA_BIN_DIR}"
    VELMORA_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                       DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# velmora_resources(<target> <script.rc>)
# Compiles the script with vlrc and links its table into the target, which
# then exports it to the resource loader. The bitmaps and scripts that the
# script names are dependencies through vlrc's depfile.
function(velmora_resources target script)
  get_filename_component(script ${script} ABSOLUTE)
  get_filename_component(name ${script} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}_rc.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND vlrc ${script} -o ${out} -d ${out}.d
    DEPENDS vlrc ${script}
    DEPFILE ${out}.d
    COMMENT "Compiling resources ${name}.rc"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
