# libFuzzer target for the settings file editor, built from its source alone with Qt Core. Included from
# fuzz/CMakeLists.txt.
add_executable(fuzz_inifile ${CMAKE_CURRENT_LIST_DIR}/fuzz_inifile.cpp ${PROJECT_SOURCE_DIR}/src/components/IniFileEditor.cpp)
set_target_properties(fuzz_inifile PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_include_directories(fuzz_inifile PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fuzz_inifile PRIVATE Qt6::Core)
orvana_set_warnings(fuzz_inifile)
target_compile_options(fuzz_inifile PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_inifile PRIVATE -fsanitize=fuzzer,address,undefined)
