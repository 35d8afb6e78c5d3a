// vk_e7: entry point.
int main(int, char**)
{
    return 0;
}
