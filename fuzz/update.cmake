# libFuzzer targets for the update module's parsers and checks. They build from those sources alone, with Qt Core,
# libsodium and OpenSSL's libcrypto, so no Qt Network comes into a fuzzing run; only the information page brings
# Qt's widgets, which show it. Included from fuzz/CMakeLists.txt.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "The update fuzz targets need clang; skipped")
  return()
endif()

set(ORVANA_UPDATE_SOURCE_DIR ${PROJECT_SOURCE_DIR}/src/components/update)

add_executable(fuzz_updatepage ${CMAKE_CURRENT_LIST_DIR}/fuzz_updatepage.cpp
  ${ORVANA_UPDATE_SOURCE_DIR}/UpdatePageReader.cpp
  ${ORVANA_UPDATE_SOURCE_DIR}/VersionCompare.cpp
  ${ORVANA_UPDATE_SOURCE_DIR}/UpdateAddress.cpp)
target_link_libraries(fuzz_updatepage PRIVATE Qt6::Core)

add_executable(fuzz_minisig ${CMAKE_CURRENT_LIST_DIR}/fuzz_minisig.cpp
  ${ORVANA_UPDATE_SOURCE_DIR}/MinisignVerifier.cpp ${ORVANA_UPDATE_SOURCE_DIR}/OfferStatement.cpp)
target_link_libraries(fuzz_minisig PRIVATE Qt6::Core PkgConfig::SODIUM PkgConfig::CRYPTO)

# The release comment and file name checks behind a good signature.
add_executable(fuzz_releasecomment ${CMAKE_CURRENT_LIST_DIR}/fuzz_releasecomment.cpp
  ${ORVANA_UPDATE_SOURCE_DIR}/ReleaseComment.cpp
  ${ORVANA_UPDATE_SOURCE_DIR}/ClientFileName.cpp)
target_link_libraries(fuzz_releasecomment PRIVATE Qt6::Core)
target_sources(fuzz_minisig PRIVATE ${ORVANA_UPDATE_SOURCE_DIR}/ReleaseComment.cpp)

# The information dialog with Qt's widgets and image plug-ins, as the update module shows it.
add_executable(fuzz_infopage ${CMAKE_CURRENT_LIST_DIR}/fuzz_infopage.cpp
  ${ORVANA_UPDATE_SOURCE_DIR}/InfoPageBrowser.cpp ${ORVANA_UPDATE_SOURCE_DIR}/InfoPageBrowser.h
  ${ORVANA_UPDATE_SOURCE_DIR}/UpdateInfoDialog.cpp ${ORVANA_UPDATE_SOURCE_DIR}/UpdateInfoDialog.h)
target_link_libraries(fuzz_infopage PRIVATE Qt6::Widgets)

foreach(target fuzz_updatepage fuzz_minisig fuzz_releasecomment fuzz_infopage)
  set_target_properties(${target} PROPERTIES AUTOUIC OFF AUTORCC OFF)
  if(NOT target STREQUAL fuzz_infopage)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  orvana_set_warnings(${target})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
endforeach()

# Seed corpora: a well-formed update page, good signatures of "hello\n" by the key in fuzz_minisig.cpp, and
# comments for the harness to sign.
set(ORVANA_FUZZ_CORPUS_updatepage ${CMAKE_CURRENT_LIST_DIR}/corpus/updatepage)
set(ORVANA_FUZZ_CORPUS_minisig ${CMAKE_CURRENT_LIST_DIR}/corpus/minisig)
