// vk_e7: the evaluation of one sample.
#include "evaluation/vk_e7.h"

void vornek(float* x, int16_t n, double TGRENZ, double nprobe)
{
    abbruch("vornek: noch nicht vorhanden");
}
