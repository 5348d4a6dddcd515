#include "frontend/cgui.h"

CGui::CGui(MGui* main) : main_window(main) {}

void CGui::build() {}

void CGui::load_pages() {}
