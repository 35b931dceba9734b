include("${CMAKE_CURRENT_LIST_DIR}/counterTargets.cmake")
