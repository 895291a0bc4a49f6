# Rendering the printed report to a PDF, the whole job from its start to its end.
add_executable(bench_print ${CMAKE_CURRENT_LIST_DIR}/bench_print.cpp)
target_link_libraries(bench_print PRIVATE orvana_print benchmark::benchmark)
