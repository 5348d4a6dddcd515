/*
 * Keeps the main window pointer; every other member returns without acting.
 */
#include "frontend/cgui.h"

CGui::CGui(MGui* main) : main_window(main) {}

void CGui::build() {}

void CGui::load_pages() {}

void CGui::open_page(int) {}

void CGui::refresh_input_page() {}
