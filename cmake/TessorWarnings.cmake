# Warnings for the project's own targets; third-party headers come in as SYSTEM.
add_library(tessor_warnings INTERFACE)
target_compile_options(tessor_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Wimplicit-fallthrough -Werror)

# Engine arithmetic is binary32 with every product rounded before it is added:
# never let the compiler contract a*b+c into a fused multiply-add.
add_library(tessor_engine_flags INTERFACE)
target_compile_options(tessor_engine_flags INTERFACE -ffp-contract=off -fno-fast-math)
target_link_libraries(tessor_engine_flags INTERFACE tessor_warnings)
