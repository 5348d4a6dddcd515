// vantrel_cothread_swap(void** save_sp, void* load_sp), x86-64 System V.
// Keeps the callee-saved registers on the leaving stack, stores its stack
// pointer, and pops the same frame off the stack being entered.
        .text
        .globl  vantrel_cothread_swap
        .hidden vantrel_cothread_swap
        .type   vantrel_cothread_swap, @function
        .p2align 4
vantrel_cothread_swap:
        .cfi_startproc
        pushq   %rbp
        pushq   %rbx
        pushq   %r12
        pushq   %r13
        pushq   %r14
        pushq   %r15
        movq    %rsp, (%rdi)
        movq    %rsi, %rsp
        popq    %r15
        popq    %r14
        popq    %r13
        popq    %r12
        popq    %rbx
        popq    %rbp
        ret
        .cfi_endproc
        .size   vantrel_cothread_swap, .-vantrel_cothread_swap

// First return into a new co-thread lands here with the co-thread's record
// in %rbx and the stack 16-byte aligned; the start routine never returns.
        .globl  vantrel_cothread_boot
        .hidden vantrel_cothread_boot
        .type   vantrel_cothread_boot, @function
        .p2align 4
vantrel_cothread_boot:
        .cfi_startproc
        .cfi_undefined rip
        movq    %rbx, %rdi
        call    vantrel_cothread_start
        ud2
        .cfi_endproc
        .size   vantrel_cothread_boot, .-vantrel_cothread_boot

        .section .note.GNU-stack,"",@progbits
