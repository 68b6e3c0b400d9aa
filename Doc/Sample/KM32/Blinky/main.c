/*
 * Blinky for the MPS2 board with the AN385 (Cortex-M3) FPGA image.
 *
 * Toggles LED0 every 500 ms and reports each change on UART0
 * (115200 baud, 8N1).
 */

#include <stdint.h>

/* ---- Memory-mapped registers --------------------------------------------- */

/* All device access goes through these two so that every access is volatile
 * and the compiler can neither drop nor merge them. */
static inline void reg_write(uintptr_t addr, uint32_t value)
{
    *(volatile uint32_t *)addr = value;
}

static inline uint32_t reg_read(uintptr_t addr)
{
    return *(volatile const uint32_t *)addr;
}

#define CPU_CLOCK_HZ     25000000u  /* AN385 system clock */
#define TICK_HZ          1000u      /* 1 ms SysTick */
#define BLINK_PERIOD_MS  500u

/* SysTick, part of the Cortex-M3 core. */
#define SYST_CSR         0xE000E010u
#define SYST_RVR         0xE000E014u
#define SYST_CVR         0xE000E018u
#define SYST_CSR_ENABLE     (1u << 0)
#define SYST_CSR_TICKINT    (1u << 1)
#define SYST_CSR_CLKSOURCE  (1u << 2)   /* count the CPU clock */

/* UART0, an APB UART in the FPGA. */
#define UART0_BASE       0x40004000u
#define UART_DATA        (UART0_BASE + 0x00u)
#define UART_STATE       (UART0_BASE + 0x04u)
#define UART_CTRL        (UART0_BASE + 0x08u)
#define UART_BAUDDIV     (UART0_BASE + 0x10u)
#define UART_STATE_TXFULL   (1u << 0)
#define UART_CTRL_TXEN      (1u << 0)
#define UART_BAUD        115200u

/* FPGA I/O block: bits 1:0 of the LED register drive LED0 and LED1. */
#define FPGAIO_LED       0x40028000u
#define LED0             (1u << 0)

/* ---- Time ---------------------------------------------------------------- */

/* Written by the interrupt, read by main: volatile so main re-reads it.
 * A 32-bit load is atomic on the M3, so no locking is needed. */
static volatile uint32_t ticks_ms;

void SysTick_Handler(void);     /* overrides the weak default in startup.c */

void SysTick_Handler(void)
{
    ticks_ms++;
}

static void systick_init(void)
{
    /* The counter reloads from RVR and interrupts on each wrap to zero, so
     * a period of N clocks needs N - 1. */
    reg_write(SYST_RVR, CPU_CLOCK_HZ / TICK_HZ - 1u);
    reg_write(SYST_CVR, 0);     /* any write clears it: first tick is a full one */
    reg_write(SYST_CSR, SYST_CSR_CLKSOURCE | SYST_CSR_TICKINT | SYST_CSR_ENABLE);
}

static void delay_ms(uint32_t ms)
{
    uint32_t start = ticks_ms;

    /* Unsigned subtraction stays correct when ticks_ms wraps (every ~49 days). */
    while (ticks_ms - start < ms)
        __asm volatile ("wfi");     /* sleep until the next tick */
}

/* ---- UART ---------------------------------------------------------------- */

static void uart_init(void)
{
    /* Set the divider before enabling the transmitter so that the first
     * character already goes out at the right rate. */
    reg_write(UART_BAUDDIV, CPU_CLOCK_HZ / UART_BAUD);
    reg_write(UART_CTRL, UART_CTRL_TXEN);
}

static void uart_putc(char c)
{
    /* The transmitter holds one character; writing DATA while it is full
     * would lose the character. */
    while (reg_read(UART_STATE) & UART_STATE_TXFULL)
        ;
    reg_write(UART_DATA, (uint8_t)c);
}

static void uart_puts(const char *s)
{
    while (*s)
        uart_putc(*s++);
}

/* ---- Application --------------------------------------------------------- */

int main(void)
{
    uint32_t leds = 0;

    uart_init();
    reg_write(FPGAIO_LED, leds);    /* start from a known state */
    systick_init();

    for (;;) {
        delay_ms(BLINK_PERIOD_MS);

        leds ^= LED0;
        reg_write(FPGAIO_LED, leds);

        /* CR LF, so that a plain serial terminal starts each line at the left. */
        uart_puts((leds & LED0) ? "LED on\r\n" : "LED off\r\n");
    }
}
