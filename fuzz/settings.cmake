# libFuzzer target for the settings file editor, built from its source alone with Qt Core. Included from
# fuzz/CMakeLists.txt.
add_executable(fuzz_inifile ${CMAKE_CURRENT_LIST_DIR}/fuzz_inifile.cpp ${PROJECT_SOURCE_DIR}/src/components/IniFileEditor.cpp)
set_target_properties(fuzz_inifile PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_include_directories(fuzz_inifile PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fuzz_inifile PRIVATE Qt6::Core)
orvana_set_warnings(fuzz_inifile)
target_compile_options(fuzz_inifile PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_inifile PRIVATE -fsanitize=fuzzer,address,undefined)

# The settings read at start and written at exit, through the store and the short date text of every locale.
add_executable(fuzz_settings ${CMAKE_CURRENT_LIST_DIR}/fuzz_settings.cpp
  ${PROJECT_SOURCE_DIR}/src/components/RegistryIniFile.cpp ${PROJECT_SOURCE_DIR}/src/components/IniFileEditor.cpp
  ${PROJECT_SOURCE_DIR}/src/components/ShortDateText.cpp)
set_target_properties(fuzz_settings PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_include_directories(fuzz_settings PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fuzz_settings PRIVATE Qt6::Core orvana_dates)
orvana_set_warnings(fuzz_settings)
target_compile_options(fuzz_settings PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_settings PRIVATE -fsanitize=fuzzer,address,undefined)
