/*
 * UART0 of the MPS2 board with the AN385 (Cortex-M3) FPGA image: transmit only, polled.
 */
#ifndef UART_H
#define UART_H

#include <stdint.h>

/* Sets the baud rate divider for the 25 MHz system clock and enables the transmitter. */
void uart_init(uint32_t baud);
/* Waits while the transmit buffer is full, then sends one character. */
void uart_putc(char c);
/* Sends a zero-terminated text, each "\n" preceded by "\r". */
void uart_puts(const char *text);

#endif /* UART_H */
