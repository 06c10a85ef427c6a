#pragma once

#include <ostream>

#include "update/Publish.h"

// --publish: a shard operator's folder written out for a web server, with a
// manifest to sign.
namespace corvane::cli {

// Publishes as `request` says; prints what it wrote and how to sign it.
// Returns the exit status.
int publishFolder(const update::PublishRequest& request, std::ostream& out, std::ostream& errors);

}  // namespace corvane::cli
