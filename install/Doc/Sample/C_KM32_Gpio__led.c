/*
 * The user LEDs of the MPS2 board with the AN385 (Cortex-M3) FPGA image, driven through the LED
 * register of the FPGA I/O block: bit 0 is LED0, bit 1 is LED1.
 */
#include <stdint.h>

#define FPGAIO_LED  (*(volatile uint32_t *)0x40028000u)

void led_set(unsigned led, int on)
{
    const uint32_t bit = 1u << (led & 1u);
    if (on)
        FPGAIO_LED |= bit;
    else
        FPGAIO_LED &= ~bit;
}

void led_toggle(unsigned led)
{
    FPGAIO_LED ^= 1u << (led & 1u);
}
