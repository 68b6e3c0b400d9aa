/*
 * Linker script for the Blinky sample on an MPS2 board with the AN385
 * (Cortex-M3) FPGA image.
 *
 * Memory map used here:
 *   0x00000000  4 MiB  code SSRAM; the core fetches its vector table from
 *                      address 0 at reset, so code and read-only data go here
 *   0x20000000  4 MiB  data SSRAM; .data, .bss, heap and stack
 *
 * The code SSRAM is writable on the real board, but we treat it as flash:
 * initialised data is stored there and copied to RAM by Reset_Handler, so
 * the image behaves the same whether it was loaded by a debugger or not.
 */

ENTRY(Reset_Handler)

MEMORY
{
    FLASH (rx)  : ORIGIN = 0x00000000, LENGTH = 4M
    RAM   (rwx) : ORIGIN = 0x20000000, LENGTH = 4M
}

/* Sizes reserved at the end of RAM; the build fails if they do not fit. */
__heap_size  = 16K;
__stack_size = 8K;

SECTIONS
{
    /* Must be first in FLASH: the core reads SP and PC from 0x0 and 0x4.
     * KEEP because nothing references the table by name, so
     * --gc-sections would otherwise discard it. */
    .isr_vector :
    {
        . = ALIGN(4);
        KEEP(*(.isr_vector))
        . = ALIGN(4);
    } > FLASH

    .text :
    {
        . = ALIGN(4);
        *(.text .text.*)
        *(.glue_7 .glue_7t)         /* ARM/Thumb interworking veneers */
        . = ALIGN(4);
    } > FLASH

    .rodata :
    {
        . = ALIGN(4);
        *(.rodata .rodata.*)
        . = ALIGN(4);
    } > FLASH

    /* Unwind tables; the C library may bring some along. */
    .ARM.extab :
    {
        *(.ARM.extab* .gnu.linkonce.armextab.*)
    } > FLASH

    .ARM.exidx :
    {
        __exidx_start = .;
        *(.ARM.exidx* .gnu.linkonce.armexidx.*)
        __exidx_end = .;
    } > FLASH

    /* Runs from RAM, stored in FLASH; Reset_Handler copies it from
     * __data_load__ to [__data_start__, __data_end__). */
    .data :
    {
        . = ALIGN(4);
        __data_start__ = .;
        *(.data .data.*)
        . = ALIGN(4);
        __data_end__ = .;
    } > RAM AT> FLASH

    __data_load__ = LOADADDR(.data);

    /* Zeroed by Reset_Handler over [__bss_start__, __bss_end__). */
    .bss (NOLOAD) :
    {
        . = ALIGN(4);
        __bss_start__ = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end__ = .;
    } > RAM

    /* The heap starts right after .bss. The C library's sbrk() looks for
     * `end` (some versions for `_end`), so define both. */
    .heap (NOLOAD) :
    {
        . = ALIGN(8);
        end = .;
        _end = .;
        __heap_start__ = .;
        . = . + __heap_size;
        __heap_end__ = .;
    } > RAM

    /* The stack grows down from the very top of RAM. The AAPCS requires
     * 8-byte alignment of SP at public interfaces; the top of RAM is. */
    __stack_top__   = ORIGIN(RAM) + LENGTH(RAM);
    __stack_limit__ = __stack_top__ - __stack_size;

    ASSERT(__heap_end__ <= __stack_limit__, "RAM overflow: heap and stack do not fit")
}
