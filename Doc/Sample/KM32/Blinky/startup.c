/*
 * Start-up code for the Blinky sample (Cortex-M3, MPS2 AN385).
 *
 * The Cortex-M3 needs no assembly to start: at reset it loads SP from word 0
 * of the vector table and PC from word 1, so Reset_Handler is an ordinary C
 * function that runs with a valid stack.
 */

#include <stdint.h>

/* Provided by mps2-an385.ld. Only their addresses are meaningful. */
extern uint32_t __data_load__;
extern uint32_t __data_start__;
extern uint32_t __data_end__;
extern uint32_t __bss_start__;
extern uint32_t __bss_end__;
extern uint32_t __stack_top__;

int main(void);

void Reset_Handler(void);
void Default_Handler(void);

/* Every exception other than reset defaults to Default_Handler. They are weak
 * so that the application overrides one simply by defining a function with
 * the same name (main.c does that for SysTick_Handler). */
void NMI_Handler(void)        __attribute__((weak, alias("Default_Handler")));
void HardFault_Handler(void)  __attribute__((weak, alias("Default_Handler")));
void MemManage_Handler(void)  __attribute__((weak, alias("Default_Handler")));
void BusFault_Handler(void)   __attribute__((weak, alias("Default_Handler")));
void UsageFault_Handler(void) __attribute__((weak, alias("Default_Handler")));
void SVC_Handler(void)        __attribute__((weak, alias("Default_Handler")));
void DebugMon_Handler(void)   __attribute__((weak, alias("Default_Handler")));
void PendSV_Handler(void)     __attribute__((weak, alias("Default_Handler")));
void SysTick_Handler(void)    __attribute__((weak, alias("Default_Handler")));

typedef void (*vector_t)(void);

/* Layout fixed by the architecture: the initial stack pointer, then the
 * system exceptions 1..15. Device interrupts (16 and up) would follow; this
 * sample enables none in the NVIC, so the table stops after SysTick. Add
 * entries here before enabling any. */
struct vector_table {
    void *initial_sp;
    vector_t exceptions[15];
};

/* `used` keeps the compiler from dropping the unreferenced object; KEEP in
 * the linker script does the same against --gc-sections. */
__attribute__((section(".isr_vector"), used))
const struct vector_table vector_table = {
    .initial_sp = &__stack_top__,
    .exceptions = {
        Reset_Handler,      /*  1 Reset */
        NMI_Handler,        /*  2 NMI */
        HardFault_Handler,  /*  3 HardFault */
        MemManage_Handler,  /*  4 MemManage */
        BusFault_Handler,   /*  5 BusFault */
        UsageFault_Handler, /*  6 UsageFault */
        0,                  /*  7 reserved */
        0,                  /*  8 reserved */
        0,                  /*  9 reserved */
        0,                  /* 10 reserved */
        SVC_Handler,        /* 11 SVCall */
        DebugMon_Handler,   /* 12 DebugMonitor */
        0,                  /* 13 reserved */
        PendSV_Handler,     /* 14 PendSV */
        SysTick_Handler,    /* 15 SysTick */
    },
};

void Reset_Handler(void)
{
    /* Nothing before this loop may rely on initialised or zeroed globals. */
    const uint32_t *src = &__data_load__;
    uint32_t *dst = &__data_start__;
    while (dst < &__data_end__)
        *dst++ = *src++;

    for (dst = &__bss_start__; dst < &__bss_end__; )
        *dst++ = 0;

    /* Built with -nostartfiles, so there are no C library constructors to
     * run; C needs none. */
    main();

    /* main() is not expected to return; if it does, park here rather than
     * run off into whatever follows in memory. */
    for (;;)
        ;
}

/* An unexpected exception ends here. Spinning keeps the stacked registers
 * intact, so a debugger halted here can show where the fault came from. */
void Default_Handler(void)
{
    for (;;)
        ;
}
