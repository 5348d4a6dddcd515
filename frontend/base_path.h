// The program's folder, with forward slashes and a closing "/"; empty until
// the application sets it at start-up. "config.ini", the language folder and
// the default file folders lie under it.
#pragma once

#include <QString>

extern QString base_path;
