/* The reference for the terminal's start: the least ncurses program that
 * shows a screen in a UTF-8 terminal and waits for a key. */
#include <curses.h>
#include <locale.h>

int main(void) {
  setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  mvaddstr(0, 0, "Talven");
  refresh();
  getch();
  endwin();
  return 0;
}
