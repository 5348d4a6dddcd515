// The main window's own boxes and its file dialog. Each can be replaced
// through a seam, so tests record them instead of waiting on a modal window.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace window_dialogs {

// True for "ok". The first button is the default; Escape and closing the
// box answer "cancel".
bool ask(const QString& text, const QString& ok_text, const QString& cancel_text);
// The question box itself, not yet shown.
std::unique_ptr<QMessageBox> make_question(const QString& text, const QString& ok_text, const QString& cancel_text);

void about(const QString& text);

// The chosen path, or an empty text when the dialog is cancelled.
QString open_file(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

struct Seam {
  std::function<bool(const QString& text)> ask;
  std::function<void(const QString& text)> about;
  std::function<QString(const QString& folder, const QString& filter)> open_file;
};
// While set, every box and dialog goes to the seam; an empty seam restores them.
void set_seam(Seam seam);

}  // namespace window_dialogs
