# Benchmarks of the update component: reading a large update page, opening the information dialog on pages at
# its bounds, and a large download beside curl.
find_package(benchmark REQUIRED)

add_executable(bench_updatepage ${CMAKE_CURRENT_LIST_DIR}/bench_updatepage.cpp)
target_link_libraries(bench_updatepage PRIVATE orvana_update_parts benchmark::benchmark)

add_executable(bench_download ${CMAKE_CURRENT_LIST_DIR}/bench_download.cpp)
target_link_libraries(bench_download PRIVATE orvana_update_parts Qt6::Widgets)
add_executable(bench_infodialog ${CMAKE_CURRENT_LIST_DIR}/bench_infodialog.cpp)
target_link_libraries(bench_infodialog PRIVATE orvana_update_parts Qt6::Widgets benchmark::benchmark)
orvana_set_warnings(bench_updatepage bench_download bench_infodialog)
