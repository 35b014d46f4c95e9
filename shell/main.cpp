// Quorix: the program runs its window's load handler and ends when it returns.
#include "shell/blank_background.h"

int main() {
    Form_Load();
    return 0;
}
