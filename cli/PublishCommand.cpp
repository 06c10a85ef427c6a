/*
 * Runs a publish request, prints its report on out and turns a PublishProblem into a message and
 * an exit status.
 */
#include "cli/PublishCommand.h"

#include "cli/ExitStatus.h"
#include "update/UpdateMessages.h"

namespace corvane::cli {

int publishFolder(const update::PublishRequest& request, std::ostream& out, std::ostream& errors) {
    try {
        const update::PublishResult result = update::publish(request);
        for (const std::string& line : update::publishReport(result, request, EnglishOwnTexts)) {
            out << line << '\n';
        }
        return Success;
    } catch (const update::PublishProblem& problem) {
        errors << "corvane: " << update::publishProblemMessage(problem, EnglishOwnTexts) << '\n';
        // A missing executable has its own status (7), shared with --import; every other kind
        // gives PublishFailed (13). Other exceptions pass to the caller.
        return problem.kind() == update::PublishProblem::Kind::NoExecutable ? NoExecutable
                                                                            : PublishFailed;
    }
}

}  // namespace corvane::cli
