/*
 * UART0 of the MPS2 board with the AN385 (Cortex-M3) FPGA image: transmit only, polled.
 */
#include "uart.h"

#define CPU_CLOCK_HZ        25000000u
#define UART0_BASE          0x40004000u
#define UART_DATA           (*(volatile uint32_t *)(UART0_BASE + 0x00u))
#define UART_STATE          (*(volatile uint32_t *)(UART0_BASE + 0x04u))
#define UART_CTRL           (*(volatile uint32_t *)(UART0_BASE + 0x08u))
#define UART_BAUDDIV        (*(volatile uint32_t *)(UART0_BASE + 0x10u))
#define UART_STATE_TXFULL   (1u << 0)
#define UART_CTRL_TXEN      (1u << 0)

void uart_init(uint32_t baud)
{
    /* Integer division truncates: at 115200 baud, 25,000,000 / 115200 gives a divider of 217. */
    UART_BAUDDIV = CPU_CLOCK_HZ / baud;
    UART_CTRL = UART_CTRL_TXEN;
}

void uart_putc(char c)
{
    /* Busy-waits, with no timeout, until the transmit buffer has room. */
    while (UART_STATE & UART_STATE_TXFULL)
        ;
    /* Casting through unsigned char keeps characters above 127 from sign-extending into the upper
       bits of the register. */
    UART_DATA = (uint32_t)(unsigned char)c;
}

void uart_puts(const char *text)
{
    for (; *text != '\0'; ++text) {
        if (*text == '\n')
            uart_putc('\r');
        uart_putc(*text);
    }
}
