#pragma once

#include <QByteArray>

class QWidget;

// The update module's operations that open windows.
namespace bwUpdate {

// Starts a check: the check window (reused when open), as a sheet of
// `parent` or on its own, sends its request shortly after.
void UpdateCheck(QWidget* parent);

// A check was answered with status 200: records the successful check, reads
// the descriptor and, when it announces a newer build, shows the update window.
void UpdateVerify(const QByteArray& descriptor);

} // namespace bwUpdate
