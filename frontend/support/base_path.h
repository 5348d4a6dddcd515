// The program's folder for its own files, with forward slashes and a closing
// "/"; empty until the application sets it at start-up. "config.ini", the
// language folder and the default file folders lie under it.
#pragma once

#include <QString>

extern QString base_path;

struct BasePathChoice {
  QString path;  // the base path
  // The data folder that could not be made (empty when all is well): the
  // path is then the program's own folder, read for its shipped language
  // files, and nothing the program writes is kept.
  QString unmade_folder;
};

// The folder the program keeps its files in: its own folder when it may
// write there (a build tree or a portable copy), otherwise
// "$XDG_DATA_HOME/vantrel/" (by default "$HOME/.local/share/vantrel/"), created
// with the shipped language files copied into it.
BasePathChoice choose_base_path(const QString& program_folder);
// The second choice alone: the data folder, made ready.
BasePathChoice data_base_path(const QString& program_folder);
