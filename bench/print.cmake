# Rendering the printed report to a PDF, the whole job from its start to its end.
add_executable(bench_print ${CMAKE_CURRENT_LIST_DIR}/bench_print.cpp)
target_link_libraries(bench_print PRIVATE orvana_ui Qt6::PrintSupport benchmark::benchmark)
orvana_set_warnings(bench_print)

# From the print dialog's OK to the job accepted by a CUPS server of the benchmark's own.
if(TARGET orvana_test_support AND UNIX AND NOT APPLE)
  add_executable(bench_print_cups ${CMAKE_CURRENT_LIST_DIR}/bench_print_cups.cpp)
  target_link_libraries(bench_print_cups PRIVATE orvana_ui orvana_test_print benchmark::benchmark)
  add_dependencies(bench_print_cups orvana_print)
  orvana_set_warnings(bench_print_cups)
endif()
