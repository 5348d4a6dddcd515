#include "frontend/base_path.h"

QString base_path;
