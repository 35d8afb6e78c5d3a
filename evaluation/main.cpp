// vk_e7: entry point. The program's work is vk_e7_main, which ends through abbruch.
#include "evaluation/vk_e7.h"

int main(int argc, char** argv)
{
    return vk_e7_main(argc, argv);
}
