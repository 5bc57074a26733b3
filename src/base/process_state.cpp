#include "base/process_state.h"

int TextCodePage = 0;

void InitTextCodePage() { TextCodePage = 936; }
