// The current language file, "<base path>language/<file>": an XML document
// whose root holds one element per entry, each with an "id" child (the key)
// and a "body" child (the text). Loaded on first use after every change of
// file; `translate` is the one way the front end obtains its texts.
#pragma once

#include <QDomDocument>
#include <QString>

class Language {
 public:
  static inline const QString default_file = QStringLiteral("english.xml");

  // Registers itself as the global instance.
  Language();
  ~Language();
  Language(const Language&) = delete;
  Language& operator=(const Language&) = delete;

  // The one instance (null before it is built).
  static Language* instance();

  void set_path(const QString& base_path);
  // Takes effect at the next translation. A name that is not a bare file
  // name of the language folder is taken as a missing file.
  void set_file(const QString& file_name);
  const QString& file() const { return file_name; }
  QString file_path() const;
  bool is_default() const { return file_name == default_file; }

  // True when the file is a regular file that opens and parses as XML
  // within the bounds of `load`.
  static bool is_valid_file(const QString& base_path, const QString& file_name);

  // Loads the current file. A missing file other than the default gives one
  // warning and falls back to the default; a corrupt file other than the
  // default does the same, and so does one beyond what a language file may
  // be (over 1 MiB, nested deeper than 32 elements, or over 4 Mi characters
  // of text once its entities are expanded), which is taken as corrupt. Throws Exception when the default file is
  // missing ("standard language plugin not found") or corrupt ("language
  // file is corrupt").
  void load();

  // The text of the first entry whose id equals the key (without regard to
  // case), or the key itself when there is none or its text is empty.
  QString translate(const QString& key);

 private:
  QString base_path;
  QString file_name = default_file;
  QDomDocument document;
  bool loaded = false;
};
