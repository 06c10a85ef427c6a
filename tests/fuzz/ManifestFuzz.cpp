// Reads any bytes as a shard's manifest, its signature, a key change and a
// public key: no crash, no hang; a manifest read names only files inside the
// shard's folder, never two of one name, and reads back the same once
// written.
#include "archive/EntryNames.h"
#include "fuzz/FuzzSupport.h"
#include "update/Manifest.h"
#include "update/Minisign.h"
#include "update/Sha256.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    update::parseSignature(bytes);
    update::parseKeyChange(bytes);
    update::parsePublicKey(bytes);
    update::Manifest manifest;
    try {
        manifest = update::readManifest(bytes);
    } catch (const update::ManifestProblem&) {
        return 0;
    }
    archive::NamesTaken taken;
    for (const update::ManifestFile& file : manifest.files) {
        fuzz::require(!file.parts.empty(), "a file has a name");
        for (const std::string& part : file.parts) {
            fuzz::require(archive::isHoldableName(part), "every part is a name the system holds");
        }
        fuzz::require(taken.take(file.parts, false), "no two files of one name");
        fuzz::require(update::isSha256Hex(file.sha256), "a digest is one");
    }
    const update::Manifest again = update::readManifest(update::manifestText(manifest));
    fuzz::require(again.version == manifest.version && again.name == manifest.name &&
                      again.files.size() == manifest.files.size() &&
                      again.expires == manifest.expires,
                  "a manifest written back reads back the same");
    return 0;
}
