// libarchive's functions as the archive code calls them, each loading the
// library at its first call and going on to the library's own function.
// The declarations in archive.h check every signature here.
#include "archive/LibArchiveOnDemand.h"

#include <archive.h>
#include <archive_entry.h>

#include "platform/OnDemandLibrary.h"

// The signatures below come from the header, while the functions they call come from the library
// loaded at run time. The two must share a major version, or the calls could pass arguments the
// library does not expect. The bounds let 3000000 to 3999999 through, so a newer header of major
// version 3 still compiles and one numbered 4000000 stops the build here.
static_assert(ARCHIVE_VERSION_NUMBER >= 3000000 && ARCHIVE_VERSION_NUMBER < 4000000,
              "libarchive 3 is the library named CORVANE_LIBARCHIVE_SONAME");

namespace corvane::archive {

// Gives callers a point of their own at which a failed load shows, as an IoError they can catch.
// The writer in ShardExport.cpp calls it just before archive_write_new for this reason, and turns
// the error into an ExportProblem. The forwarding functions below do not depend on it having been
// called, since each loads the library itself.
void loadLibArchive() {
    // The dependency lookup and the forwarding functions use this same name, so all three reach
    // one library; change it only at its definition.
    os::loadLibrary(CORVANE_LIBARCHIVE_SONAME);
}

// The pointer comes back untyped. CORVANE_LIBARCHIVE_DEPENDENCY casts it to the type of the
// function's declaration, so the calling file must include the header of zlib or liblzma that
// declares it. The macro names the function only inside decltype, which is not evaluated, so the
// program needs no link to that library. CORVANE_LIBARCHIVE_DEPENDENCY(inflate), for one, asks
// here for "inflate" and casts the result to the type of &::inflate.
void* libArchiveDependency(const char* name) {
    // A handle's lookup takes in the libraries it loaded.
    return os::libraryFunction(CORVANE_LIBARCHIVE_SONAME, name);
}

}  // namespace corvane::archive

// Defines libarchive's `name` to call the library's own.
#define CORVANE_ON_DEMAND(result, name, parameters, arguments) \
    CORVANE_LIBRARY_FUNCTION(CORVANE_LIBARCHIVE_SONAME, result, name, parameters, arguments)

// These definitions stand outside the namespace because archive.h declares the functions globally.
// The parameters and the arguments are each in parentheses, so that their commas do not split them
// into more macro arguments. The arguments must repeat the parameters in order: swapping two of
// one type, such as module and option, would still compile and pass the wrong strings. A use by
// address comes here too, such as archive_write_free as the deleter in ZipWriter. When the archive
// code starts to call another libarchive function, it needs a line here, as the library is not
// linked in on Linux.
CORVANE_ON_DEMAND(struct archive*, archive_read_new, (void), ())
CORVANE_ON_DEMAND(int, archive_read_free, (struct archive * a), (a))
CORVANE_ON_DEMAND(int, archive_read_support_format_zip, (struct archive * a), (a))
CORVANE_ON_DEMAND(int, archive_read_support_format_7zip, (struct archive * a), (a))
CORVANE_ON_DEMAND(int, archive_read_support_format_rar, (struct archive * a), (a))
CORVANE_ON_DEMAND(int, archive_read_support_format_rar5, (struct archive * a), (a))
CORVANE_ON_DEMAND(int, archive_read_support_format_tar, (struct archive * a), (a))
CORVANE_ON_DEMAND(int, archive_read_support_format_gnutar, (struct archive * a), (a))
CORVANE_ON_DEMAND(int, archive_read_set_format_option,
                  (struct archive * a, const char* module, const char* option, const char* value),
                  (a, module, option, value))
CORVANE_ON_DEMAND(int, archive_read_set_callback_data, (struct archive * a, void* data), (a, data))
CORVANE_ON_DEMAND(int, archive_read_set_read_callback,
                  (struct archive * a, archive_read_callback* callback), (a, callback))
CORVANE_ON_DEMAND(int, archive_read_set_seek_callback,
                  (struct archive * a, archive_seek_callback* callback), (a, callback))
CORVANE_ON_DEMAND(int, archive_read_set_skip_callback,
                  (struct archive * a, archive_skip_callback* callback), (a, callback))
CORVANE_ON_DEMAND(int, archive_read_open1, (struct archive * a), (a))
CORVANE_ON_DEMAND(int, archive_read_next_header, (struct archive * a, struct archive_entry** entry),
                  (a, entry))
CORVANE_ON_DEMAND(la_ssize_t, archive_read_data, (struct archive * a, void* buffer, size_t size),
                  (a, buffer, size))
CORVANE_ON_DEMAND(int, archive_read_data_block,
                  (struct archive * a, const void** buffer, size_t* size, la_int64_t* offset),
                  (a, buffer, size, offset))
CORVANE_ON_DEMAND(int, archive_read_has_encrypted_entries, (struct archive * a), (a))
CORVANE_ON_DEMAND(int, archive_format, (struct archive * a), (a))
CORVANE_ON_DEMAND(const char*, archive_error_string, (struct archive * a), (a))

CORVANE_ON_DEMAND(struct archive*, archive_write_new, (void), ())
CORVANE_ON_DEMAND(int, archive_write_free, (struct archive * a), (a))
CORVANE_ON_DEMAND(int, archive_write_set_format_zip, (struct archive * a), (a))
CORVANE_ON_DEMAND(int, archive_write_set_format_option,
                  (struct archive * a, const char* module, const char* option, const char* value),
                  (a, module, option, value))
CORVANE_ON_DEMAND(int, archive_write_set_bytes_per_block, (struct archive * a, int bytes),
                  (a, bytes))
CORVANE_ON_DEMAND(int, archive_write_set_bytes_in_last_block, (struct archive * a, int bytes),
                  (a, bytes))
CORVANE_ON_DEMAND(int, archive_write_open2,
                  (struct archive * a, void* data, archive_open_callback* open,
                   archive_write_callback* write, archive_close_callback* close,
                   archive_free_callback* free),
                  (a, data, open, write, close, free))
CORVANE_ON_DEMAND(int, archive_write_header, (struct archive * a, struct archive_entry* entry),
                  (a, entry))
CORVANE_ON_DEMAND(la_ssize_t, archive_write_data,
                  (struct archive * a, const void* buffer, size_t size), (a, buffer, size))
CORVANE_ON_DEMAND(int, archive_write_close, (struct archive * a), (a))

CORVANE_ON_DEMAND(struct archive_entry*, archive_entry_new, (void), ())
CORVANE_ON_DEMAND(void, archive_entry_free, (struct archive_entry * entry), (entry))
CORVANE_ON_DEMAND(const char*, archive_entry_pathname, (struct archive_entry * entry), (entry))
CORVANE_ON_DEMAND(const wchar_t*, archive_entry_pathname_w, (struct archive_entry * entry), (entry))
CORVANE_ON_DEMAND(const char*, archive_entry_hardlink, (struct archive_entry * entry), (entry))
CORVANE_ON_DEMAND(__LA_MODE_T, archive_entry_filetype, (struct archive_entry * entry), (entry))
CORVANE_ON_DEMAND(__LA_MODE_T, archive_entry_perm, (struct archive_entry * entry), (entry))
CORVANE_ON_DEMAND(la_int64_t, archive_entry_size, (struct archive_entry * entry), (entry))
CORVANE_ON_DEMAND(int, archive_entry_size_is_set, (struct archive_entry * entry), (entry))
CORVANE_ON_DEMAND(time_t, archive_entry_mtime, (struct archive_entry * entry), (entry))
CORVANE_ON_DEMAND(long, archive_entry_mtime_nsec, (struct archive_entry * entry), (entry))
CORVANE_ON_DEMAND(int, archive_entry_mtime_is_set, (struct archive_entry * entry), (entry))
CORVANE_ON_DEMAND(int, archive_entry_is_encrypted, (struct archive_entry * entry), (entry))
CORVANE_ON_DEMAND(int, archive_entry_sparse_count, (struct archive_entry * entry), (entry))
CORVANE_ON_DEMAND(void, archive_entry_copy_pathname_w,
                  (struct archive_entry * entry, const wchar_t* name), (entry, name))
CORVANE_ON_DEMAND(void, archive_entry_set_filetype,
                  (struct archive_entry * entry, unsigned int type), (entry, type))
CORVANE_ON_DEMAND(void, archive_entry_set_perm, (struct archive_entry * entry, __LA_MODE_T perm),
                  (entry, perm))
CORVANE_ON_DEMAND(void, archive_entry_set_size, (struct archive_entry * entry, la_int64_t size),
                  (entry, size))
CORVANE_ON_DEMAND(void, archive_entry_set_mtime,
                  (struct archive_entry * entry, time_t seconds, long nanoseconds),
                  (entry, seconds, nanoseconds))
