// SPDX-License-Identifier: GPL-3.0-or-later
/* The baseline for start-up measurements: a program that exits at once. */
int main(void)
{
    return 0;
}
