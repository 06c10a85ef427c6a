#pragma once

#include <string>
#include <string_view>

// The names of our own beside the shards' folders in the import folder: a
// shard's folder never takes one (the names all start with a dot, which no
// folder that folderNameFor makes does), and the cleanup after a killed
// import takes only what bears one, in full, not by its first letters. The
// lock of the data directory's writers lives in its "Locks" folder, beside
// the import folder, where no shard's folder is ever made.
namespace corvane::archive {

enum class WorkingName {
    None,       // a shard's folder, or anything else that is not ours
    Lock,       // the lock of one import at a time
    Unpacking,  // an import's files while they are unpacked
    Previous,   // the folder an update swapped out, until it is removed
};

// Which of our names `name` is; None for any other. The one place that
// lists them.
WorkingName workingNameOf(std::string_view name);

inline constexpr std::string_view ImportLockName = ".import.lock";

// A name for an import's files while they are unpacked, from a random
// number.
std::string unpackingName(unsigned random);

// The name under which an update sets the folder `folder` aside.
std::string previousName(std::string_view folder);
// The folder that previousName set aside as `name`.
std::string_view previousFolder(std::string_view name);

}  // namespace corvane::archive
