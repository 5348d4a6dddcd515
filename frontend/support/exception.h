// The front end's one fatal-error type. Thrown by value, caught by reference;
// whoever catches it last shows it and ends the program (or its event loop).
#pragma once

#include <QString>

class Exception {
 public:
  explicit Exception(QString message) : text(std::move(message)) {}

  const QString& message() const { return text; }

  // Shows the message in an error box and returns true; an empty message
  // shows nothing and returns false. Never throws: should showing the box
  // fail, a fixed last-resort text is shown in its place.
  bool show() const;

 private:
  QString text;
};
