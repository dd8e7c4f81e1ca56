// The file calls that POSIX systems and the web page share (file_calls_unix.cpp), each as the
// table of the data file layer's calls takes it (file_calls.h); internal to platform/.
#pragma once

#include <cstdint>

#include "platform/file_calls.h"

namespace unix_file_calls {

// errno, or EIO where a call failed without one.
int failure();

int file_facts(int handle, EnemyFileFacts* facts);
int path_facts(const char* path, EnemyFileFacts* facts);
int link_facts(const char* path, EnemyFileFacts* facts);
int open_table(const char* path, bool update, int* handle, EnemyFileFacts* facts);
int read_at(int handle, void* data, size_t size, int64_t offset, size_t* got);
int write_at(int handle, const void* data, size_t size, int64_t offset);
int sync_file(int handle);
int truncate_file(int handle, int64_t size);
int close_file(int handle);
int create_new(const char* path, unsigned permissions, int* handle);
int open_journal(const char* path, int* handle, EnemyFileFacts* facts);
int remove_file(const char* path);
// Creates the folder and the missing ones above it, private to the user, each new entry made
// durable through the system's `sync_folder`.
int make_folders(const char* folder, int (*sync_folder)(const char*));
uint32_t effective_user();

}  // namespace unix_file_calls
