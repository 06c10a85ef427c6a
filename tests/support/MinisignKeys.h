#pragma once

#include <string>

#include "support/TempDir.h"

// A minisign key pair made by the real minisign (without a password), and
// files signed with it, as a shard's operator makes them (POSIX: Windows
// has no minisign here).
namespace corvane::test {

class MinisignKeys {
public:
    MinisignKeys();

    // The public key's base64 line ("RW...") and the whole .pub file.
    const std::string& publicKey() const { return m_publicKey; }
    std::string publicKeyFile() const { return m_dir.file("key.pub"); }
    std::string secretKeyFile() const { return m_dir.file("key.sec"); }

    // Signs the file `path` into `path`.minisig (or `signature` when given),
    // prehashed or in the legacy form; throws when minisign fails.
    void sign(const std::string& path, bool legacy = false,
              const std::string& signature = {}) const;

private:
    TempDir m_dir;
    std::string m_publicKey;
};

}  // namespace corvane::test
