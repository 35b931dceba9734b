// Every platform call that can fail, named once. For each, the fault seam
// (fault_injection.cpp) makes the wrapper that fails it, and CMakeLists.txt
// renames the real one to real_NAME; a call of platform.h that returns an
// Error and is missing here fails the configuration, so none is forgotten.
//
//   VORLIX_FALLIBLE(KIND, NAME, (PARAMETERS), (ARGUMENTS), WHAT, ON_FAILURE)
//     KIND as VORLIX_FAULT names it (kOpen: open); WHAT the call's line in
//     the log; ON_FAILURE what the failed call leaves in its out-parameters.
//   VORLIX_FALLIBLE_AFTER(...): the same for a call that takes effect and
//     then reports the failure (a close, as a network file system may).
//
// One entry a line: CMakeLists.txt reads the names from the lines.
// clang-format off
VORLIX_FALLIBLE(kOpen, open_for_reading, (const char* path, Handle* handle), (path, handle), std::string("r ") + path, )
VORLIX_FALLIBLE(kOpen, open_at_hand_for_reading, (const char* path, Handle* handle), (path, handle), std::string("r ") + path, )
VORLIX_FALLIBLE(kOpen, create_for_writing, (const char* path, Handle* handle), (path, handle), std::string("w ") + path, )
VORLIX_FALLIBLE(kOpen, create_new, (const char* path, Handle* handle), (path, handle), std::string("w ") + path, )
VORLIX_FALLIBLE(kRead, read_some, (Handle handle, void* buffer, std::size_t size, std::size_t* count), (handle, buffer, size, count), describe_handle(handle), )
VORLIX_FALLIBLE(kWrite, write_all, (Handle handle, const void* buffer, std::size_t size, std::size_t* written), (handle, buffer, size, written), describe_handle(handle), if (written != nullptr) *written = 0)
VORLIX_FALLIBLE_AFTER(kClose, close_handle, (Handle handle), (handle), describe_handle(handle), )
VORLIX_FALLIBLE(kExist, query_attributes, (const char* path), (path), path, )
VORLIX_FALLIBLE(kExist, query_directory, (const char* path, bool* directory), (path, directory), path, *directory = false)
VORLIX_FALLIBLE(kIdentity, same_file, (const char* first, const char* second, bool* same), (first, second, same), std::string(first) + " " + second, *same = false)
VORLIX_FALLIBLE(kRename, rename_no_replace, (const char* from, const char* to), (from, to), std::string(from) + " " + to, )
VORLIX_FALLIBLE(kRename, rename_replace, (const char* from, const char* to), (from, to), std::string(from) + " " + to, )
VORLIX_FALLIBLE(kRemove, remove_file, (const char* path), (path), path, )
VORLIX_FALLIBLE(kList, list_directory, (const char* directory, std::vector<std::string>* names), (directory, names), directory, )
VORLIX_FALLIBLE(kWrite, set_modified_now, (Handle handle), (handle), describe_handle(handle), )
VORLIX_FALLIBLE(kIdentity, file_identity, (const char* path, FileIdentity* identity), (path, identity), path, )
VORLIX_FALLIBLE(kExist, query_link, (const char* path, bool* link), (path, link), path, *link = false)
VORLIX_FALLIBLE(kRead, read_link, (const char* path, std::string* text), (path, text), std::string("l ") + path, )
VORLIX_FALLIBLE(kLink, make_link, (const char* target, const char* name), (target, name), std::string("l ") + name, )
VORLIX_FALLIBLE(kDirectory, current_directory, (std::string* path), (path), ".", )
VORLIX_FALLIBLE(kDirectory, change_directory, (const char* path), (path), path, )
VORLIX_FALLIBLE(kEnvironment, set_environment_variable, (const char* name, const char* value), (name, value), name, )
VORLIX_FALLIBLE(kWrite, copy_file_mode, (const char* from, const char* to), (from, to), std::string(from) + " " + to, )
VORLIX_FALLIBLE(kSpawn, run_process, (const ProcessRequest& request, ProcessOutcome* outcome), (request, outcome), request.program, )
// Directory entries (the step program's record)
VORLIX_FALLIBLE(kExist, entry_type, (const char* path, EntryType* type), (path, type), path, *type = EntryType::missing)
VORLIX_FALLIBLE(kOpen, make_directory, (const char* path), (path), std::string("d ") + path, )
VORLIX_FALLIBLE(kRemove, remove_directory, (const char* path), (path), std::string("d ") + path, )
// clang-format on
