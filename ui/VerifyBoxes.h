#pragma once

#include <QDialog>
#include <string>

#include "core/GameVerify.h"

// The window's verify: a progress box with Cancel while the files are
// compared, then the report, with Repair when something can be mended.
namespace corvane {

// The report: the summary above the list of findings, Repair (when a file
// can be mended) and Close below.
class VerifyReportBox : public QDialog {
    Q_OBJECT
public:
    VerifyReportBox(const VerifyReport& report, const std::string& shardName,
                    const OwnTextSet& texts, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
};

// Verifies `shard`'s game files in `gameDir` (see verifyShardFiles) under a
// modal progress box whose Cancel stops the verify.
VerifyReport verifyWithProgressBox(const TForm00& state, const ShardType& shard,
                                   const std::string& gameDir, QWidget* parent);

// Shows what `report` found for the shard `shardName`: its summary and one
// line a finding. True when the player asks for the files to be copied again.
bool askToRepair(const VerifyReport& report, const std::string& shardName, const OwnTextSet& texts,
                 QWidget* parent);

}  // namespace corvane
