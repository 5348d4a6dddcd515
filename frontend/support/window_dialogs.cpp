/*
 * Shows the main window's question box, about box and open-file dialog, or hands each call to the
 * matching function of the installed seam instead. ask builds its box through make_question, runs
 * it modally and compares the clicked button with the default one.
 */
#include "frontend/support/window_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace window_dialogs {

namespace {

// Starts empty, so every call goes to Qt until set_seam installs functions; each member is checked
// on its own, so a seam may replace only some dialogs.
Seam seam;
const QString title = QStringLiteral("Vantrel");

}  // namespace

std::unique_ptr<QMessageBox> make_question(const QString& text, const QString& ok_text, const QString& cancel_text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Question, title, text);
  QPushButton* ok = box->addButton(ok_text, QMessageBox::AcceptRole);
  QPushButton* cancel = box->addButton(cancel_text, QMessageBox::RejectRole);
  box->setDefaultButton(ok);
  // Text buttons are no standard buttons, so Qt finds no escape button itself.
  box->setEscapeButton(cancel);
  return box;
}

bool ask(const QString& text, const QString& ok_text, const QString& cancel_text) {
  if (seam.ask) return seam.ask(text);
  auto box = make_question(text, ok_text, cancel_text);
  box->exec();
  // Escape and closing the box report the escape button as clicked, so only the ok button returns
  // true.
  return box->clickedButton() == box->defaultButton();
}

void about(const QString& text) {
  if (seam.about) return seam.about(text);
  QMessageBox::about(nullptr, title, text);
}

QString open_file(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  if (seam.open_file) return seam.open_file(folder, filter);
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

void set_seam(Seam replacement) { seam = std::move(replacement); }

}  // namespace window_dialogs
