// The real platform layer with the calls that can fail renamed, so that
// fault_injection.cpp can put a failing version of each in front of it.
// The product build compiles platform_posix.cpp unchanged.
#define open_for_reading real_open_for_reading
#define open_at_hand_for_reading real_open_at_hand_for_reading
#define create_for_writing real_create_for_writing
#define create_new real_create_new
#define read_some real_read_some
#define write_all real_write_all
#define close_handle real_close_handle
#define query_attributes real_query_attributes
#define same_file real_same_file
#define rename_no_replace real_rename_no_replace
#define rename_replace real_rename_replace
#define remove_file real_remove_file
#define run_process real_run_process
#include "platform_posix.cpp"
