/* The baseline for start-up measurements: a program that exits at once. */
int main(void)
{
    return 0;
}
