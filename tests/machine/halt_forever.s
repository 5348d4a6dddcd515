; Halts with interrupts off: the processor never reaches another boundary.
        .org 0
start:  di
        halt
        jr start
