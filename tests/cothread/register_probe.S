// probe_switch(target, seed, out[6]): loads rbx, rbp, r12-r15 with seed+0..5,
// switches to `target`, and stores what those registers hold once control
// comes back, so a test sees whether the switch kept them.
        .text
        .globl  probe_switch
        .type   probe_switch, @function
probe_switch:
        pushq   %rbp
        pushq   %rbx
        pushq   %r12
        pushq   %r13
        pushq   %r14
        pushq   %r15
        pushq   %rdx                // out, kept across the call
        leaq    0(%rsi), %rbx
        leaq    1(%rsi), %rbp
        leaq    2(%rsi), %r12
        leaq    3(%rsi), %r13
        leaq    4(%rsi), %r14
        leaq    5(%rsi), %r15
        call    cothread_switch@PLT
        popq    %rdx
        movq    %rbx, 0(%rdx)
        movq    %rbp, 8(%rdx)
        movq    %r12, 16(%rdx)
        movq    %r13, 24(%rdx)
        movq    %r14, 32(%rdx)
        movq    %r15, 40(%rdx)
        popq    %r15
        popq    %r14
        popq    %r13
        popq    %r12
        popq    %rbx
        popq    %rbp
        ret
        .size   probe_switch, .-probe_switch

// A co-thread entry that records its stack pointer exactly as the entry
// sees it, then continues in probe_entry_body, which never returns.
        .globl  probe_entry
        .type   probe_entry, @function
probe_entry:
        movq    %rsp, probe_entry_rsp(%rip)
        jmp     probe_entry_body@PLT
        .size   probe_entry, .-probe_entry

        .bss
        .globl  probe_entry_rsp
        .hidden probe_entry_rsp
        .p2align 3
probe_entry_rsp:
        .zero   8

        .section .note.GNU-stack,"",@progbits
