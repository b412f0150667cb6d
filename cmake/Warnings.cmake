# Warnings on for our own targets only; deterministic floating point (no fused multiply-add
# contraction) so a scripted run gives the same state on every machine.
function(stuntline_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off)
  if(STUNTLINE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
